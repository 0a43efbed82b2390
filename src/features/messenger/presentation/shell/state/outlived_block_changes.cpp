/*
 * Passes each report straight on as a signal and stores nothing.
 */
#include "features/messenger/presentation/shell/state/outlived_block_changes.h"

void OutlivedBlockChanges::report(const QString& account, const QString& userId) { Q_EMIT made(account, userId); }
