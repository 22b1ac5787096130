// Draws each command-line argument as one line of text in GLUT's 12-point Helvetica bitmap
// font, white on black, so that the window tests can learn what the overlay's labels look like
// when drawn by the very same font. Line i starts at x 10 on the baseline 30 + 40 i (window
// pixels from the top-left corner): far enough apart that no two lines touch, and wide
// enough for a whole status line.
#include <GL/freeglut.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> lines;

void display() {
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1.0f, 1.0f, 1.0f);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        glRasterPos2i(10, 30 + 40 * static_cast<int>(i));
        for (char c : lines[i])
            glutBitmapCharacter(GLUT_BITMAP_HELVETICA_12, c);
    }
    glutSwapBuffers();
}

// One unit per pixel with the origin at the top-left corner, y downwards.
void reshape(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, width, height);
    gluOrtho2D(0.0, width, 0.0, height);
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(0.0f, static_cast<float>(-height), 0.0f);
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    lines.assign(argv + 1, argv + argc);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(1024, 40 * static_cast<int>(lines.size()) + 20);
    glutCreateWindow("Dreadmoor font reference");
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutIdleFunc(glutPostRedisplay);  // keeps drawing, so a capture never meets an empty window
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glutMainLoop();
    return 0;
}
