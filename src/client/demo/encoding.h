// The messages of a demo that no server sent: the gamestate that opens it, and everything in a demo that is recorded
// from another. That one's snapshots are deltas from frames which the new demo lacks, so they are encoded anew.
// A message that grows too long stops the recording.
#pragma once

/// Writes the level as the client knows it now.
void CL_WriteDemoGamestate(bool atRecordStart);

/// Writes what the message that was just played has brought.
void CL_RerecordParsedMessage();
