// The plug-in module's translation unit anchor.
