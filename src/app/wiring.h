// Connects the subsystems: every upward call of the engine is filled in here and nowhere else.
#pragma once

void Com_ConnectSubsystems();
