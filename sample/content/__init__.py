"""The generator of the sample game's files. It shares no definitions with the engine, so each checks the other.

A topic is a module whose `files()` yields (game path, bytes); `__main__` says which archive it goes into.
The output depends on nothing but this source: no clock, no unseeded randomness, only the standard library.
"""
