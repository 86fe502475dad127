#pragma once
// Text of a Firebird status vector, for the calls made through the client
// library directly (creating a database, the service manager).
#include <QString>
#include <ibase.h>

namespace qv::data {

// One message a line; empty when the vector holds none.
QString firebirdStatusText(const ISC_STATUS *status);

} // namespace qv::data
