/*
 * Builds the application, runs its dialog, then exits with status zero.
 */
#include "app/win32/extractor_app.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CExtractorApp application;
    application.InitInstance();
    return 0;
}
