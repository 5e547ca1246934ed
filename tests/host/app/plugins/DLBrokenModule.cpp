// A shared library that is no plug-in at all: the host must refuse it.
extern "C" int dlBrokenModuleMarker()
{
    return 42;
}
