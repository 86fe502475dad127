#pragma once
// How this program's transactions behave on Firebird.
//
// Qt's Firebird driver starts every transaction, explicit or the one around
// a single statement, without parameters, which Firebird takes as SNAPSHOT
// waiting forever on a locked row. Under SNAPSHOT a row that another
// workstation changed after the transaction began can never be updated in
// it, so a save that takes a counter after another workstation took one
// could never succeed. This program works in READ COMMITTED (record
// version): a statement sees what was committed when it runs, a reader never
// waits, and a writer waits at most kLockTimeoutSeconds for a row another
// workstation is writing.
//
// The parameters are supplied where the driver asks the client library for
// a transaction: this executable provides isc_start_transaction itself and
// hands the request on to isc_start_multiple with the parameters above
// whenever the caller gave none. Callers that pass their own parameters get
// exactly those.

namespace qv::data::transactionmode {

inline constexpr int kLockTimeoutSeconds = 10;

// Referenced by the connection so that the definition above is linked into
// every program that opens a database. Returns kLockTimeoutSeconds.
int installed();

} // namespace qv::data::transactionmode
