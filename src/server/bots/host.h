// The services that the server lends to the bot library.
#pragma once

#include "api/botlib_host.h"

botlib_host_t SV_BotHostServices();
