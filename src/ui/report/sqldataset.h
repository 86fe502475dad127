#pragma once
// Report data sets from queries live in the documents library, below the
// screens; screens that print keep reaching them by this name.
#include "documents/sqldataset.h"

namespace qv::ui {
using documents::queryDataSet;
} // namespace qv::ui
