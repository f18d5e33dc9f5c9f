"""The player: a robot whose origin is 24 units above its soles. It stands in frame 0 and runs in frames 1 to 8."""

import math

from .md3 import write_md3
from .shapes import Blob, Joint, mesh_of

RUN_FRAMES = 8
LEFT, RIGHT = 1, -1
ARMOR = ["models/paint/orange", "models/paint/blue", "models/paint/green", "models/paint/white"]


def model(segments):
    poses = [_pose(0, 0), *(_pose(math.tau * frame / RUN_FRAMES, 1) for frame in range(RUN_FRAMES))]
    armor, limbs, visor, hands = zip(*poses)
    return write_md3([mesh_of("armor", ARMOR, armor, segments),
                      mesh_of("limbs", ["models/paint/steel"], limbs, segments),
                      mesh_of("visor", ["models/glow/visor"], visor, segments)], {"tag_weapon": hands})


def _pose(phase, effort):
    hips = Joint().child((0, 0, -0.6 * effort * (1 - math.cos(2 * phase))))
    chest = hips.child((0, 0, 3), -8 * effort)
    head = chest.child((0, 0, 18), 6 * effort)
    armor = [Blob(chest, (0, 0, 10.5), (6, 8.5, 7.5)), Blob(head, (0, 0, 5.5), (5, 4.6, 5), 0.4),
             Blob(hips, (0, 0, 1), (4.5, 6.5, 3))]
    limbs = [Blob(chest, (0, 0, 2), (3.5, 5, 4)), Blob(chest, (-7, 0, 11), (2.5, 5.5, 5.5), 0.7)]

    hands = {}
    for side, leg_phase in ((LEFT, phase), (RIGHT, phase + math.pi)):
        stride = 38 * effort * math.sin(leg_phase)
        thigh = hips.child((0, 4 * side, 0), stride + 8 * effort)
        shin = thigh.child((0, 0, -11), -effort * (35 + 30 * math.cos(leg_phase)))
        arm = chest.child((0, 11 * side, 14), 10 - (0.8 if side == LEFT else 0.15) * stride)
        forearm = arm.child((0, 0, -9), 80 if side == RIGHT else 25 + 50 * effort)
        hands[side] = forearm.child((0, 0, -10), -90)
        armor += [Blob(shin, (0, 0, -5.5), (3, 3, 6)), Blob(arm, (0, 0, 0), (4, 3.5, 3.5), 0.3),
                  Blob(forearm, (0, 0, -5), (2.6, 2.6, 5))]
        limbs += [Blob(thigh, (0, 0, -6), (2.7, 2.7, 6.5)), Blob(shin, (1.5, 0, -11.5), (5, 3, 1.6), 0.7),
                  Blob(arm, (0, 0, -5.5), (2, 2, 5))]

    return armor, limbs, [Blob(head, (3.2, 0, 6), (2.4, 3.8, 1.5), 0.6)], hands[RIGHT]
