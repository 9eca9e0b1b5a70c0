// The engine runtime: the counted start and stop that OleInitialize/OleUninitialize stand for.
#pragma once

// Starts the engine runtime for the calling thread; every call must be balanced by one
// OleUninitialize. The argument is accepted for the platform's signature and ignored.
void OleInitialize(void *AReserved = nullptr);
// Balances one OleInitialize; once no start and no browser control is left, the engine's
// shared resources are released. A stop without a start does nothing.
void OleUninitialize();
// How many starts are not yet balanced by a stop.
int OleInitializeCount();
