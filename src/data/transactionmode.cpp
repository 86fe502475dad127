/*
 * Supplies this program's own isc_start_transaction, the entry point the Firebird client library
 * exposes for starting a transaction. For each database passed, it gathers the handle and
 * parameter block from the variadic arguments. Where a database has no parameter block, the READ
 * COMMITTED block below is used in its place. The gathered list is then handed to
 * isc_start_multiple.
 */
#include "data/transactionmode.h"

#include <ibase.h>

#include <cstdarg>
#include <vector>

namespace {

// One database of a transaction, as isc_start_multiple takes it.
struct TransactionDatabase {
    isc_db_handle *database;
    long tpbLength;
    const char *tpb;
};

// isc_tpb_lock_timeout takes a four-byte little-endian number.
constexpr char kLockTimeout = char(qv::data::transactionmode::kLockTimeoutSeconds);

// Used whenever a caller passes no block or an empty one; its length comes from sizeof, so the
// length passed always matches the array.
const char kReadCommitted[] = {
    isc_tpb_version3, isc_tpb_write,       isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait,
    isc_tpb_lock_timeout, 4, kLockTimeout, 0, 0, 0,
};

} // namespace

extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS *status, isc_tr_handle *transaction,
                                                              short count, ...)
{
    std::vector<TransactionDatabase> databases;
    va_list args;
    va_start(args, count);
    for (short i = 0; i < count; ++i) {
        TransactionDatabase d;
        d.database = va_arg(args, isc_db_handle *);
        // The length is read as int and widened to long in the struct isc_start_multiple takes.
        d.tpbLength = va_arg(args, int);
        d.tpb = va_arg(args, const char *);
        if (d.tpbLength <= 0 || !d.tpb) {
            d.tpb = kReadCommitted;
            d.tpbLength = long(sizeof kReadCommitted);
        }
        databases.push_back(d);
    }
    va_end(args);
    // With a count of zero, a null pointer is passed instead of the data of an empty vector.
    return isc_start_multiple(status, transaction, count, databases.empty() ? nullptr : databases.data());
}

namespace qv::data::transactionmode {

int installed()
{
    // Returning the constant gives the connection a symbol to reference, which pulls this file,
    // and so the isc_start_transaction above, into the link.
    return kLockTimeoutSeconds;
}

} // namespace qv::data::transactionmode
