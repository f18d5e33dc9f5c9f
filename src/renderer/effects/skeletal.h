// Adding the surfaces of skeletal models to the batch, as the current entity poses them.
#pragma once

struct Surface;

void RB_TessMDR(const Surface& surface);
void RB_TessIQM(const Surface& surface);
