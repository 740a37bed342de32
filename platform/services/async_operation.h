#pragma once
// Kept for existing includes: the class lives in core, where routines can wait for it.
#include "platform/core/async_operation.h"
