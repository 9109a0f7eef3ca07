/*
 * Results start as Invalid with request id -1, not stopped.
 */
#include "KvRenderThreadResult.h"

CKvRenderThreadResult::CKvRenderThreadResult() = default;
