// The native tests' precompiled GoogleTest headers are made along with this file; every test
// program of the native build reuses them.
