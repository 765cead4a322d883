// The string and text utilities of the NF-e parts.
#pragma once

#include "CodePage.h"
#include "TextRoutines.h"
#include "UtilCompat.h"
