// Compiling the SDK headers once here makes their layout assertions fire at build time.
