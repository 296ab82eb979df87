// The level check links one library whole with only the libraries it
// declares (tests/CMakeLists.txt): that this program links is the check.
int main()
{
    return 0;
}
