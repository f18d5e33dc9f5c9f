"""The scripts that lie loose in each game directory."""

DEFAULT_CFG = """\
// The sample game's defaults. Your own settings go to vxconfig.cfg, or by hand to autoexec.cfg.
"""


def files():
    yield "default.cfg", DEFAULT_CFG.encode()
