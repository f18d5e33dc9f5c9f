"""The other end of the engine's network traffic, sharing no code with the engine: a game client, and a bad line."""
