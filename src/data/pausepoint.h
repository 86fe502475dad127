#pragma once
// Named moments of the work that must survive a process killed at any
// point (a batch between its file and its marks, a backup or restore
// between its temporary file and its name). The tests that kill a process
// there set QV_PAUSAR_EM to a point's name, or "name#N" for its N-th
// passage: the process then writes "pausa: name" on its error output and
// stops until it is killed. Unset, a point costs one comparison.
namespace qv::data {

void pausePoint(const char *name);

} // namespace qv::data
