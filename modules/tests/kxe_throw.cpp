// The thrower of the external test module's variants: an exception of a type no host knows.
extern "C" void kxe_throw() { throw 42; }
