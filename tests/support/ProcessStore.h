#pragma once

class LocalStoreDataDriver;

// The local store is a process-wide driver that opens its file once, in the
// data folder of the moment. A test program whose tests each have their own
// temporary HOME opens it with this first: in a folder of its own that lives
// until the program ends (then removed), so its writes keep working after the
// first test's folder is gone. Tests reset the rows they read.
LocalStoreDataDriver *ProcessStore();
