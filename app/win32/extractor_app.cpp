/*
 * Keeps OLE initialized on this thread while the object lives, and runs the main dialog modally.
 */
#include "app/win32/extractor_app.h"

#include "app/win32/extractor_dlg.h"

#include <ole2.h>

CExtractorApp::CExtractorApp() : comReady_(SUCCEEDED(OleInitialize(nullptr))) {}

CExtractorApp::~CExtractorApp() {
    if (comReady_) OleUninitialize();
}

bool CExtractorApp::InitInstance() {
    CExtractorDlg dialog;
    dialog.DoModal();
    return false;
}
