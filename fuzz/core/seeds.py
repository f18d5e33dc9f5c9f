from seeding import write_seeds

write_seeds(
    tokenizers=lambda: ['name { key "quoted text" // note\r\n /* long\nnote */ if ($a >= 1 || b != 2) }'],
    info_string=lambda: ["ip\n1.2.3.4\n\\name\\player\\ip\\forged\\IP\\again\\dangling", "a*[b-d]?\nabcd\nkey\\value"],
    console=lambda: [
        'seta a "1;2"; toggle a 1 2 3; varfunc div a com_maxfps 0 9 // note\ncvarlist c*; unset a; wait 2',
        "com_maxfps 1e9; timescale -x; dedicated 2; cvar_modified; cvar_restart; cvar_trim -f; /* x */ cmdlist [a-c]",
        "echo a; set com_m",
    ],
)
