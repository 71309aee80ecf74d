// The test network library's shared parts: the store every call works on,
// and the checks that open each call.
#ifndef FAKENET_H
#define FAKENET_H

#include "buffers.h"
#include <lm.h>

#define FAKE_API extern "C" __declspec(dllexport)

// The store read afresh for this call; NULL when it cannot be read.
Store *open_store(void);
// Writes the store back: 0, or the status of the failure.
DWORD commit_store(Store *store);

// 0 when the server is the local computer (NULL) or a computer of the
// store; else the status of an unknown network path.
DWORD check_server(Store *store, const WCHAR *server);

// The name part of "DOMAIN\name".
const WCHAR *account_part(const WCHAR *name);

#endif
