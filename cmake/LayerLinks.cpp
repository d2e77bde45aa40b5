// Linked with every object of one reader layer and the layers below it (CMakeLists.txt): the link
// fails when the layer calls a layer above it.
int main() {
    return 0;
}
