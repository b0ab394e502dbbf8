#pragma once
// How a dialog ends the program after the eighth wrong password. The stop must
// be orderly: while the main window holds a book it goes through the main
// window's normal close path (commit the edit, save the page, close the book,
// make the backups), so the main window implements this port and installs
// itself. Without one (no main window, no book shown) the open book database
// is closed and the application's event loops are told to end. Nothing else
// happens: the computer is never switched off.
class ProgramStopPort {
public:
    virtual ~ProgramStopPort() = default;
    // Called while the dialog that counted the miss is still open; the dialog
    // closes itself right after this returns, so an implementation should
    // queue its own close (e.g. QTimer::singleShot(0, ...)) rather than block.
    virtual void StopProgram();
};

// The installed port (the headless one when none is installed).
ProgramStopPort& StopPort();
// Installs a port; nullptr restores the headless one. Returns the previous one.
ProgramStopPort* SetProgramStopPort(ProgramStopPort* port);
