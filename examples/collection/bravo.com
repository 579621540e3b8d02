A harmless stand-in for a sample: BRAVOSTRAIN
