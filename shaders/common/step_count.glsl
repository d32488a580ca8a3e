// The studio's heat view of what the march loops cost. Only a program built
// with STEP_COUNT defined counts (the studio splices the define into the
// texts it builds for the view); without it this block is empty, and so is
// every "#ifdef STEP_COUNT" line of the marches: the demo's programs are
// the scenes as written.
//
// A march notes each evaluation of its distance: countMarchStep(i) in a
// trace's loop, i being the loop's index (0 starts a new trace), and
// countShadowStep() in a shadow's. A pixel's first trace is its view ray;
// any later trace (a reflection) and the shadow march count together as
// its second loop. The counts replace the colour: (first, second, 0, 1).
#ifdef STEP_COUNT
int tracesStarted = 0;
int firstTraceSteps = 0;
int laterSteps = 0;

void countMarchStep(int i)
{
    if (i == 0) tracesStarted++;
    if (tracesStarted <= 1) {
        firstTraceSteps++;
    } else {
        laterSteps++;
    }
}

void countShadowStep()
{
    laterSteps++;
}

// The scene's own main runs, under another name, before the counts are
// written over the colour it left.
void sceneMain();

void main()
{
    sceneMain();
    ColourOut = vec4(float(firstTraceSteps), float(laterSteps), 0.0, 1.0);
}

#define main sceneMain
#endif
