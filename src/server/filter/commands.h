// The operator's commands that add rules to the filter.
#pragma once

/// "filter": bans a connected player.
void SV_Filter_f();

/// "filtercmd": adds a rule written by hand.
void SV_FilterCmd_f();
