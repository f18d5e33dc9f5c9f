// The configuration scripts: running them at start-up and writing the user's settings back.
#pragma once

/// Runs the game's defaults and then, unless in safe mode, the user's two scripts.
void Com_ExecStartupConfigs();

/// Writes the configuration file when a binding or an archived variable has changed since start-up.
void Com_SaveConfigIfChanged();

void Com_WriteConfig_f();
