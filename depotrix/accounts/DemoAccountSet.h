#pragma once

class DataModule;
class Progress;

// On a first start, with no account set registered, builds the demonstration account set data/demo.db
// and registers it as the default, so that the program opens on ready data. An existing demo file is
// registered as it is. Reports a failure through the data module's messages; true when a set exists.
// The build shows the busy cursor through those messages and follows its tables in `progress` (may
// be null).
bool createDemoAccountSetWhenEmpty(DataModule &dm, Progress *progress = nullptr);
