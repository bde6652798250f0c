#pragma once

// From this call on, a session of this program that waits more than a moment for another operator's
// write to an account set shows it: the busy cursor at once, then a progress window saying whom it
// waits for, whose 取消 stops the wait. Called once at start-up.
void showLockWaitsInAWindow();
