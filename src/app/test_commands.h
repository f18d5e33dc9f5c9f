// "error", "crash" and "freeze", with which a developer tries the ways that the engine fails.
#pragma once

void Com_RegisterTestCommands();
