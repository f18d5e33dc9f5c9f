"""User commands, entities and player states as differences. A state is a dictionary of fields by name."""

import struct
from dataclasses import dataclass


def _fields(table):
    """Each is "name:bits", with "f" for a float and a negative width for a signed number."""
    return [(name, None if width == "f" else int(width)) for name, width in (row.split(":") for row in table.split())]


ENTITY_FIELDS = _fields("""
    pos.trTime:32 pos.trBase[0]:f pos.trBase[1]:f pos.trDelta[0]:f pos.trDelta[1]:f pos.trBase[2]:f apos.trBase[1]:f
    pos.trDelta[2]:f apos.trBase[0]:f event:10 angles2[1]:f eType:8 torsoAnim:8 eventParm:8 legsAnim:8
    groundEntityNum:10 pos.trType:8 eFlags:19 otherEntityNum:10 weapon:8 clientNum:8 angles[1]:f pos.trDuration:32
    apos.trType:8 origin[0]:f origin[1]:f origin[2]:f solid:24 powerups:16 modelindex:8 otherEntityNum2:10
    loopSound:8 generic1:8 origin2[2]:f origin2[0]:f origin2[1]:f modelindex2:8 angles[0]:f time:32 apos.trTime:32
    apos.trDuration:32 apos.trBase[2]:f apos.trDelta[0]:f apos.trDelta[1]:f apos.trDelta[2]:f time2:32 angles[2]:f
    angles2[0]:f angles2[2]:f constantLight:32 frame:16
""")

PLAYER_FIELDS = _fields("""
    commandTime:32 origin[0]:f origin[1]:f bobCycle:8 velocity[0]:f velocity[1]:f viewangles[1]:f viewangles[0]:f
    weaponTime:-16 origin[2]:f velocity[2]:f legsTimer:8 pm_time:-16 eventSequence:16 torsoAnim:8 movementDir:4
    events[0]:8 legsAnim:8 events[1]:8 pm_flags:16 groundEntityNum:10 weaponstate:4 eFlags:16 externalEvent:10
    gravity:16 speed:16 delta_angles[1]:16 externalEventParm:8 viewheight:-8 damageEvent:8 damageYaw:8 damagePitch:8
    damageCount:8 generic1:8 pm_type:8 delta_angles[0]:16 delta_angles[2]:16 torsoTimer:12 eventParms[0]:8
    eventParms[1]:8 clientNum:8 weapon:5 viewangles[2]:f grapplePoint[0]:f grapplePoint[1]:f grapplePoint[2]:f
    jumppad_ent:10 loopSound:16
""")

PLAYER_ARRAYS = {"stats": -16, "persistant": -16, "ammo": -16, "powerups": -32}

BLANK_ENTITY = {name: 0 for name, _ in ENTITY_FIELDS}
BLANK_PLAYER = {name: 0 for name, _ in PLAYER_FIELDS} | {name: (0,) * 16 for name in PLAYER_ARRAYS}


def vector(state, name):
    return tuple(state[f"{name}[{axis}]"] for axis in range(3))


def _read_value(reader, width):
    if width:
        return reader.bits(width)
    return struct.unpack("<f", struct.pack("<I", reader.bits(32)))[0] if reader.flag() else reader.bits(13) - 4096


def _changed_fields(reader, fields):
    count = reader.bits(8)
    assert count <= len(fields), f"{count} fields"
    return (field for field in fields[:count] if reader.flag())


def read_entity(reader, old):
    """Follows the entity's number. None for one that is removed."""
    if reader.flag():
        return None
    state = dict(old)
    if reader.flag():
        for name, width in _changed_fields(reader, ENTITY_FIELDS):
            state[name] = _read_value(reader, width) if reader.flag() else 0
    return state


def read_player(reader, old):
    state = dict(old)
    for name, width in _changed_fields(reader, PLAYER_FIELDS):
        state[name] = _read_value(reader, width)
    if reader.flag():
        for name, width in PLAYER_ARRAYS.items():
            mask = reader.bits(16) if reader.flag() else 0
            state[name] = tuple(reader.bits(width) if mask >> i & 1 else kept for i, kept in enumerate(old[name]))
    return state


@dataclass(frozen=True)
class UserCommand:
    time: int = 0
    pitch: int = 0  # 65536 to the turn, as are the next two.
    yaw: int = 0
    roll: int = 0
    forward: int = 0
    right: int = 0
    up: int = 0
    buttons: int = 0
    weapon: int = 0


COMMAND_FIELDS = _fields("pitch:16 yaw:16 roll:16 forward:8 right:8 up:8 buttons:16 weapon:8")


def write_user_command(writer, key, old, new):
    if writer.flag(0 <= new.time - old.time < 256):
        writer.bits(new.time - old.time, 8)
    else:
        writer.bits(new.time, 32)
    if writer.flag(any(getattr(old, name) != getattr(new, name) for name, _ in COMMAND_FIELDS)):
        for name, width in COMMAND_FIELDS:
            if writer.flag(getattr(old, name) != getattr(new, name)):
                writer.bits(getattr(new, name) ^ key ^ new.time, width)


def user_command_key(feed, message_acknowledge, server_command):
    total = sum(ord(character) * (119 + i) for i, character in enumerate(server_command[:32]))
    return feed ^ message_acknowledge ^ total ^ total >> 10 ^ total >> 20
