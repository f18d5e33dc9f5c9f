// The console commands "vminfo" and "vmprofile".
#pragma once

void VM_AddCommands();
