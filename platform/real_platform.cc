// The real devices are put together here.
