// Win32 backend of the setup dialog: dialog resource 100, driven by
// setupDialogProc; every choice goes straight to the model.

#include "platform/setup_dialog.h"

#include <windows.h>

#include "platform/win32/setup_dialog_ids.h"

namespace platform {

namespace {

constexpr WORD kClicked = 0;        // BN_CLICKED, also the code of Enter and Escape
constexpr WORD kSelectionChange = 1;  // CBN_SELCHANGE

SetupDialogModel* modelOf(HWND dialog) {
    return reinterpret_cast<SetupDialogModel*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR CALLBACK setupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* model = reinterpret_cast<SetupDialogModel*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        for (const std::string& label : model->modeLabels()) {
            SendDlgItemMessageA(dialog, SETUP_SIZE_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
        }
        // -1 (an empty list) leaves the box without a selection.
        SendDlgItemMessageA(dialog, SETUP_SIZE_LIST, CB_SETCURSEL, static_cast<WPARAM>(model->selectedMode()), 0);
        SendDlgItemMessageA(dialog, SETUP_FULLSCREEN_BOX, BM_SETCHECK,
                            model->fullscreenChecked() ? BST_CHECKED : BST_UNCHECKED, 0);
        SendDlgItemMessageA(dialog, SETUP_VSYNC_BOX, BM_SETCHECK, model->vsyncChecked() ? BST_CHECKED : BST_UNCHECKED,
                            0);
        return TRUE;  // the system sets the default focus
    }
    if (message != WM_COMMAND) return FALSE;

    SetupDialogModel* model = modelOf(dialog);
    const WORD code = HIWORD(wParam);
    const WORD control = LOWORD(wParam);
    if (model != nullptr && code == kClicked) {
        if (control == SETUP_FULLSCREEN_BOX) {
            model->clickFullscreen(SendDlgItemMessageA(dialog, SETUP_FULLSCREEN_BOX, BM_GETCHECK, 0, 0) != 0);
        } else if (control == SETUP_VSYNC_BOX) {
            model->clickVsync(SendDlgItemMessageA(dialog, SETUP_VSYNC_BOX, BM_GETCHECK, 0, 0) != 0);
        }
    }
    if (model != nullptr && code == kSelectionChange && control == SETUP_SIZE_LIST) {
        model->selectMode(static_cast<int>(SendDlgItemMessageA(dialog, SETUP_SIZE_LIST, CB_GETCURSEL, 0, 0)));
    }
    // Start and Exit end the dialog; the default dialog handling turns Enter
    // into Start and Escape or closing into Exit.
    if (control == IDOK || control == IDCANCEL) {
        EndDialog(dialog, control);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

SetupResult runSetupDialog(SetupDialogModel& model) {
    const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(SETUP_DIALOG_RESOURCE), nullptr,
                                           setupDialogProc, reinterpret_cast<LPARAM>(&model));
    if (result == IDOK) return SetupResult::start;
    if (result == IDCANCEL) return SetupResult::exit;
    return SetupResult::unavailable;
}

}  // namespace platform
