// The application object on Windows: shows the main dialog and ends the program when it closes.
#pragma once

class CExtractorApp {
public:
    // The folder picker's resizable style needs the thread in a single-threaded COM apartment.
    CExtractorApp();
    ~CExtractorApp();
    CExtractorApp(const CExtractorApp&) = delete;
    CExtractorApp& operator=(const CExtractorApp&) = delete;

    // Runs the dialog until it is closed; false, as the program has nothing more to do then.
    bool InitInstance();

private:
    bool comReady_ = false;
};
