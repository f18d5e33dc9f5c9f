#include "api/trace.h"
