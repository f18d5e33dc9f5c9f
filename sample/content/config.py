"""The scripts that lie loose in each game directory."""

DEFAULT_CFG = """\
// The sample game's defaults. Your own settings go to vxconfig.cfg, or by hand to autoexec.cfg.
unbindall

// Moving
bind w +forward
bind s +back
bind a +moveleft
bind d +moveright
bind SPACE +moveup
bind c +movedown
bind SHIFT +speed

// Without a mouse
bind UPARROW +forward
bind DOWNARROW +back
bind LEFTARROW +left
bind RIGHTARROW +right
bind PGUP +lookup
bind PGDN +lookdown
bind END centerview
bind ALT +strafe

// Fighting
bind MOUSE1 +attack
bind CTRL +attack
bind MOUSE2 +moveup

// Everything else. The key left of 1 opens the console.
bind TAB +scores
bind t messagemode
bind y messagemode2
bind F12 screenshotJPEG
"""

MATCH_CFG = """\
// What the menu's "Play" starts: three bots of the lowest skill, 1. Skill 5 is the highest.
set bot_enable 1
map yard
addbot ada 1
addbot brick 1
addbot cog 1
"""


def files():
    yield "default.cfg", DEFAULT_CFG.encode()
    yield "match.cfg", MATCH_CFG.encode()
