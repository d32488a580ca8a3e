#pragma once

// The setup dialog's resource and control ids, shared by the resource script
// and the dialog procedure.
#define SETUP_DIALOG_RESOURCE 100
#define SETUP_VSYNC_BOX 40000
#define SETUP_FULLSCREEN_BOX 40001
#define SETUP_SIZE_LIST 40002
