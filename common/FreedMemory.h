#pragma once

// Keeps memory the program frees for its next use instead of handing it back to the system at once.
// A document of thousands of lines or a long report holds megabytes in many small blocks; given
// back when its window closes, the next one opened first has every page of it cleared and mapped
// again by the system, which took longer than reading the rows. Called once, first thing in main().
void keepFreedMemoryForReuse();
