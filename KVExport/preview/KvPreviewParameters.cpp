/*
 * Keeps the preview parameters' defaulted constructor out of line, in one place.
 */
#include "KvPreviewParameters.h"

CKvPreviewParameters::CKvPreviewParameters() = default;
