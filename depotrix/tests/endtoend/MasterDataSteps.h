#pragma once

#include <QString>

class MainWindow;
class RecordingMessageSink;

// The master-data steps of the working day, kept apart from the document steps: the partner forms'
// kinds and the documents' partner kinds share a name.

// 往来单位: a partner of `kind` (1 suppliers, 2 customers) in the first category of the kind. Returns
// the code the form gave it, empty when a step failed (the failure is recorded).
QString addPartnerThroughForm(MainWindow &window, RecordingMessageSink &messages, int kind, const QString &name);

struct AddedEmployee {
    QString code;
    QString login;
};
// 员工资料: a new employee of that name, with the login name the form makes for it.
AddedEmployee addEmployeeThroughForm(MainWindow &window, RecordingMessageSink &messages, const QString &name);
