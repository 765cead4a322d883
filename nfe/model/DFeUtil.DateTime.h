// The date and date-time utilities of the NF-e parts.
#pragma once

#include "DataHoraTexto.h"
#include "FusoHorario.h"
