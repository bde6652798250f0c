#pragma once

#include <QString>

class Launcher;
class MessageSink;

// The updater program, installed beside Depotrix itself. It verifies what it downloads before it
// installs anything, so starting it is safe whenever an account set asks for a newer program.
QString updaterProgramPath();

// Tells the operator that the account set was written by a newer program and starts the updater on
// this installation (`programFolder`), wherever the program was started from.
void offerUpdateForNewerAccountSet(MessageSink &messages, Launcher &launcher, const QString &programFolder);
