// The lists of archives that a level's system info carries, for downloads and for the pure check.
#pragma once

/// Sets the variables of the referenced archives and of those that a pure server allows.
void SV_PublishArchiveLists();
