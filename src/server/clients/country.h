// The country that an address belongs to.
#pragma once

/// Forgets the table, so that the next lookup reads its file again.
void SV_FreeCountryTable();
