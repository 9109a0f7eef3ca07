#pragma once

#include <utility>
#include <vector>

#include "KvString.h"

// The host's keyword list of a command option: pairs of (keyword, display label).
typedef std::vector<std::pair<CKvString, CKvString>> CKvKeywordArray;
