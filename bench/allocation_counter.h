#pragma once
// Benchmarks that claim "no allocation per update" count every global allocation of the process; linking
// allocation_counter.cpp replaces the global allocation functions with counting ones.
namespace tether::bench {
long AllocationCount();
}  // namespace tether::bench
