#pragma once

class Database;

// Gives an empty database every table and initial row of a new account set, from the shipped catalogue.
// Throws DbError with what the builder said when it fails.
void createBenchSchema(Database &db);
