#pragma once

class CSingleInstance;

// Brings the hidden settings window back; what a second launch and the tray both do. Before the
// main window exists (while the first-start dialog is up) it does nothing.
void dockClickHandler();

// Makes later launches of the program reach dockClickHandler through the single-instance
// socket. A socket that cannot be set up is logged and start-up goes on.
void setupDockClickHandler(CSingleInstance& instance);
