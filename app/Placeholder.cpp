// Keeps the application library non-empty until its forms arrive.
namespace app {
void PlaceholderUnused() {}
}
